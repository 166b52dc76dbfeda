# One interface target carries the language level, warnings and sanitizer options.
add_library(vmfm_options INTERFACE)
target_compile_features(vmfm_options INTERFACE cxx_std_20)
target_compile_options(vmfm_options INTERFACE -Wall -Wextra -Wpedantic)
if(VMFM_WERROR)
  target_compile_options(vmfm_options INTERFACE -Werror)
endif()
target_compile_definitions(vmfm_options INTERFACE
  QT_NO_CAST_FROM_ASCII
  VMFM_VERSION_MAJOR=${PROJECT_VERSION_MAJOR}
  VMFM_VERSION_MINOR=${PROJECT_VERSION_MINOR}
  VMFM_VERSION_REVISION=${PROJECT_VERSION_PATCH})
if(VMFM_SANITIZE)
  target_compile_options(vmfm_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                                                -fno-sanitize-recover=undefined)
  target_link_options(vmfm_options INTERFACE -fsanitize=address,undefined)
endif()
