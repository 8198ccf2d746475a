# cmake -DFUZZER=<target> -DSEEDS=<seed corpus> -DWORK=<scratch folder> -DSECONDS=<n> -P run_fuzzer.cmake
# Runs a fuzzing target for a few seconds from its seed corpus; what it finds goes into a fresh scratch
# corpus, never into the seeds. A crash, a hang (10 s on one input), a leak or a sanitizer report fails.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/corpus)
execute_process(
  COMMAND ${FUZZER} -max_total_time=${SECONDS} -timeout=10 -rss_limit_mb=4096 -print_final_stats=1
          -artifact_prefix=${WORK}/ ${WORK}/corpus ${SEEDS}
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${FUZZER} failed (${result}); the input that failed is in ${WORK}")
endif()
