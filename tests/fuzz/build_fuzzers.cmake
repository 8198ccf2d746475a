# cmake -DSOURCE=<fuzz folder> -DBUILD=<build folder> -DCOMPILER=<clang++> -DGENERATOR=<generator> -P build_fuzzers.cmake
# Configures the fuzzing targets' build with clang when it is not there yet, then builds it.
if(NOT EXISTS ${BUILD}/CMakeCache.txt)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${BUILD} -G ${GENERATOR} -DCMAKE_CXX_COMPILER=${COMPILER}
            -DCMAKE_BUILD_TYPE=RelWithDebInfo
    COMMAND_ERROR_IS_FATAL ANY)
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD} -- -j8 COMMAND_ERROR_IS_FATAL ANY)
