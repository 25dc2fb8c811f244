#include "Platform/LocalBackend/Functions/LocalFunctions.h"

#include "Platform/LocalBackend/Functions/GenerateFromThemeFunction.h"
#include "Platform/LocalBackend/Functions/GetImageDescriptionFunction.h"
#include "Platform/LocalBackend/Functions/UploadCharacterFunction.h"

namespace LocalFunctions {

void registerAll(LocalCallableFunctions& functions, const std::shared_ptr<LocalDocumentDatabase>& documents,
                 const LocalStorageFolder& storage, const Options& options)
{
    functions.registerFunction(UploadCharacterFunction::name, UploadCharacterFunction(documents, storage));
    functions.registerFunction(GenerateFromThemeFunction::name,
                               GenerateFromThemeFunction(documents, storage,
                                                         FaceTools{options.faceDetector, options.faceLandmarks},
                                                         options.themedGenerationDelay));
    functions.registerFunction(GetImageDescriptionFunction::name, GetImageDescriptionFunction());
    for (const auto& [name, kind] :
         {std::pair{GenerateBabyFunction::generateName, GenerateBabyFunction::Kind::baby},
          std::pair{GenerateBabyFunction::generateFamilyName, GenerateBabyFunction::Kind::family}}) {
        functions.registerFunction(name, GenerateBabyFunction(kind, documents, storage,
                                                              FaceTools{options.faceDetector, options.faceLandmarks},
                                                              options.babyGeneration));
    }
}

} // namespace LocalFunctions
