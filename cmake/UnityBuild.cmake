# Our libraries and the tests compile their sources in batches of eight (unity builds). The Qt, standard-library
# and JSON headers that every source includes, and the inline code they bring, are then parsed, instantiated and
# optimised once a batch instead of once a file. Measured with GCC 12, a clean build takes about a third of the
# CPU time it takes file by file.
# Precompiled headers were measured too and lost: loading the large precompiled header cost each source more than
# parsing its own includes.
#
# A batch is one translation unit, so names local to a file must not meet: each test file keeps its helpers in a
# namespace named after the file, and a library source spells its file-local names for what they are. The
# sanitizer build compiles every source alone, so a missing include still fails there.
option(CORVEL_UNITY_BUILD "Compile each library's and the tests' sources in batches" ON)

function(corvel_unity_build target)
  if(CORVEL_UNITY_BUILD)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
  endif()
endfunction()
