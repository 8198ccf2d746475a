# Strict warnings for the project's own targets.
add_library(csa_warnings INTERFACE)
target_compile_options(csa_warnings INTERFACE
  -Wall -Wextra -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual -Wold-style-cast
  -Wno-missing-field-initializers)
target_compile_definitions(csa_warnings INTERFACE
  QT_NO_KEYWORDS QT_NO_CAST_FROM_BYTEARRAY QT_USE_QSTRINGBUILDER)

# csa_target(<target>): applies the project's compile settings to a target.
function(csa_target target)
  target_link_libraries(${target} PRIVATE csa_warnings)
endfunction()
