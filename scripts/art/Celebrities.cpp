/*
 * Builds a fixed list of people for the portrait drawing, each with a name, a description in
 * words, a look, a score and, for some, a second picture. Named palettes of skin, hair and eye
 * colours are shared between the people; look() takes colours from them, derives the lips from the
 * skin and packs the result, and drawnCelebrities() joins each look with its words. Nothing in the
 * code ties a description to its look, so a change to hair, beard, eyes or glasses has to be made
 * in both.
 */
#include "Celebrities.h"

namespace {

using Hair = PortraitLook::Hair;
using Beard = PortraitLook::Beard;

// Skin tones from light to deep.
const QColor fair(240, 206, 182), light(228, 186, 152), olive(200, 156, 112), tanned(178, 128, 88), brown(140, 94, 62),
    deep(98, 64, 44);
// Hair colours.
const QColor blond(214, 178, 110), golden(196, 150, 70), auburn(150, 66, 36), chestnut(110, 64, 38),
    darkBrown(64, 40, 28), black(28, 22, 20), grey(160, 156, 152), red(178, 72, 40);
// Eye colours.
const QColor blue(70, 120, 180), green(76, 130, 80), hazel(130, 100, 50), brownEyes(90, 56, 30), grey_(110, 120, 130);

// Packs one person's features, working out the lip colour so that no row has to give it. The
// colours all share one type, so two swapped arguments still compile: grey is a hair colour and
// grey_ an eye colour, brown a skin tone and brownEyes an eye colour. The table's widths run from
// 0.94 to 1.07, below 1 for the women and from 1 up for the men, and its smiles from 0.3 to 1.
PortraitLook look(QColor skin, QColor hair, QColor eyes, Hair style, QColor clothes, QColor backdrop,
                  Beard beard = Beard::none, bool glasses = false, double width = 1.0, double smile = 0.5)
{
    // A factor of 118 divides the brightness by 1.18 and keeps the hue. The conversion to HSV lets
    // the next step shift hue and saturation separately.
    const QColor lips = skin.darker(118).toHsv();
    // Moves the hue 8 degrees towards red and adds 50 to the saturation: the fair skin has a hue
    // of 24 and a saturation of 61, so its lips get about 16 and 111. The limits keep fromHsv
    // within its range, as a grey skin has hue -1 and would otherwise give -9. The palette's
    // skins, with hues from 22 to 30, reach neither limit.
    QColor rosy =
        QColor::fromHsv(std::max(0, lips.hsvHue() - 8), std::min(255, lips.hsvSaturation() + 50), lips.value());
    // Filled by position, in the order of PortraitLook's fields and not of the parameters: the
    // lips come after the eyes, and the style after the backdrop. Reordering the fields there
    // means reordering them here.
    return {skin, hair, eyes, rosy, clothes, backdrop, style, beard, glasses, width, smile};
}

} // namespace

// Makes the whole list anew at each call and hands it to the caller, so a caller that needs it
// more than once does better to keep it.
std::vector<DrawnCelebrity> drawnCelebrities()
{
    // Each row gives name, description, look and score, then optionally true for a second picture;
    // rows without it take the false set in DrawnCelebrity. Scores lie between 0.63 and 0.92 and
    // the rows are not sorted by them. A bald head still needs a hair colour, since a look has no
    // separate one for the beard: the shaved man with a brown beard passes chestnut. Some names
    // hold accented letters, which QString reads as UTF-8, so the source has to stay in that
    // encoding.
    return {
        {"Mira Solenne", "a woman with long auburn hair, green eyes and a warm smile",
         look(fair, auburn, green, Hair::long_, QColor(60, 120, 110), QColor(246, 222, 200), Beard::none, false, 0.97,
              0.8),
         0.91, true},
        {"Theo Brandvik", "a man with short blond hair, a full blond beard and blue eyes",
         look(light, golden, blue, Hair::short_, QColor(70, 90, 140), QColor(210, 226, 240), Beard::full, false, 1.06,
              0.4),
         0.8},
        {"Zoë Marchetti", "a woman with long black hair, brown eyes and a bright smile",
         look(olive, black, brownEyes, Hair::long_, QColor(190, 50, 70), QColor(240, 214, 190), Beard::none, false,
              0.98, 0.9),
         0.7, true},
        {"Ines Calloway", "a woman with short dark brown hair, brown eyes and round glasses",
         look(light, darkBrown, brownEyes, Hair::bob, QColor(90, 60, 120), QColor(220, 210, 236), Beard::none, true,
              0.96, 0.5),
         0.75},
        {"Rafael Okonkwo", "a man with dark skin, short black hair, a black beard and brown eyes",
         look(deep, black, brownEyes, Hair::short_, QColor(200, 160, 60), QColor(236, 220, 190), Beard::full, false,
              1.05, 0.6),
         0.85},
        {"Juniper Hale", "a woman with long golden hair, fair skin and blue eyes",
         look(fair, golden, blue, Hair::long_, QColor(120, 160, 200), QColor(236, 240, 250), Beard::none, false, 0.95,
              0.6),
         0.78},
        {"Anselm Vogt", "a man with grey hair, grey stubble, grey eyes and rectangular glasses",
         look(light, grey, grey_, Hair::short_, QColor(60, 60, 70), QColor(214, 214, 214), Beard::stubble, true, 1.04,
              0.3),
         0.66},
        {"Priya Raman", "a woman with long black hair in a bun, brown skin and brown eyes",
         look(tanned, black, brownEyes, Hair::bun, QColor(220, 120, 40), QColor(250, 226, 200), Beard::none, false,
              0.96, 0.7),
         0.88},
        {"Kofi Mensah", "a man with deep brown skin, a shaved head and a broad smile",
         look(deep, black, brownEyes, Hair::bald, QColor(40, 110, 70), QColor(214, 236, 222), Beard::none, false, 1.04,
              1.0),
         0.82},
        {"Saoirse Quinlan", "a woman with curly red hair, freckled fair skin and green eyes",
         look(fair, red, green, Hair::curly, QColor(70, 100, 60), QColor(232, 240, 220), Beard::none, false, 0.97, 0.7),
         0.86},
        {"Mateo Ferreira", "a man with curly dark brown hair, olive skin and hazel eyes",
         look(olive, darkBrown, hazel, Hair::curly, QColor(160, 40, 40), QColor(244, 226, 214), Beard::stubble, false,
              1.02, 0.6),
         0.79},
        {"Hana Sato", "a woman with a black bob, light skin and dark brown eyes",
         look(light, black, brownEyes, Hair::bob, QColor(230, 230, 240), QColor(250, 220, 226), Beard::none, false,
              0.94, 0.6),
         0.9},
        {"Leif Arnesen", "a man with short blond hair, fair skin and blue eyes",
         look(fair, blond, blue, Hair::short_, QColor(40, 70, 110), QColor(220, 234, 246), Beard::none, false, 1.03,
              0.5),
         0.72},
        {"Amara Diallo", "a woman with brown skin, black curly hair and brown eyes",
         look(brown, black, brownEyes, Hair::curly, QColor(240, 190, 40), QColor(250, 236, 210), Beard::none, false,
              0.97, 0.9),
         0.92},
        {"Dmitri Volkov", "a man with short dark brown hair, a dark beard and grey eyes",
         look(light, darkBrown, grey_, Hair::short_, QColor(90, 90, 90), QColor(226, 226, 232), Beard::full, false,
              1.07, 0.3),
         0.68},
        {"Lucía Navarro", "a woman with long chestnut hair, olive skin and hazel eyes",
         look(olive, chestnut, hazel, Hair::long_, QColor(200, 90, 120), QColor(246, 224, 230), Beard::none, false,
              0.96, 0.7),
         0.84},
        {"Jonah Whitfield", "a man with chestnut hair, round glasses and a friendly smile",
         look(fair, chestnut, brownEyes, Hair::short_, QColor(110, 140, 90), QColor(234, 236, 220), Beard::none, true,
              1.0, 0.8),
         0.7},
        {"Nia Okafor", "a woman with deep brown skin, a bun of black hair and brown eyes",
         look(deep, black, brownEyes, Hair::bun, QColor(120, 40, 110), QColor(240, 220, 240), Beard::none, false, 0.96,
              0.7),
         0.87},
        {"Elias Brandt", "a man with grey hair, a full grey beard and blue eyes",
         look(light, grey, blue, Hair::short_, QColor(120, 60, 40), QColor(230, 220, 210), Beard::full, false, 1.05,
              0.5),
         0.63},
        {"Camille Laurent", "a woman with a blond bob, fair skin and blue eyes",
         look(fair, blond, blue, Hair::bob, QColor(30, 40, 60), QColor(226, 230, 244), Beard::none, false, 0.95, 0.5),
         0.89},
        {"Arjun Mehta", "a man with short black hair, brown skin, black stubble and brown eyes",
         look(tanned, black, brownEyes, Hair::short_, QColor(240, 240, 240), QColor(210, 230, 236), Beard::stubble,
              false, 1.03, 0.6),
         0.81},
        {"Freya Lindqvist", "a woman with long blond hair, fair skin and grey eyes",
         look(fair, blond, grey_, Hair::long_, QColor(150, 60, 60), QColor(240, 232, 226), Beard::none, false, 0.96,
              0.6),
         0.77},
        {"Tomasz Kowal", "a man with a shaved head, light skin, a brown beard and hazel eyes",
         look(light, chestnut, hazel, Hair::bald, QColor(50, 80, 60), QColor(222, 232, 222), Beard::full, false, 1.05,
              0.4),
         0.65},
        {"Yara Haddad", "a woman with long dark brown hair, olive skin and brown eyes",
         look(olive, darkBrown, brownEyes, Hair::long_, QColor(40, 120, 150), QColor(216, 236, 240), Beard::none, false,
              0.97, 0.8),
         0.9},
        {"Malik Johnson", "a man with brown skin, short curly black hair and a warm smile",
         look(brown, black, brownEyes, Hair::curly, QColor(200, 80, 40), QColor(246, 226, 204), Beard::none, false,
              1.03, 0.9),
         0.83},
        {"Elena Petrova", "a woman with auburn hair in a bun, light skin and green eyes",
         look(light, auburn, green, Hair::bun, QColor(60, 60, 110), QColor(230, 226, 244), Beard::none, false, 0.95,
              0.6),
         0.8},
    };
}
