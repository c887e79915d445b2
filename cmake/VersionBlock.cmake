# Each executable carries its own version block, generated from the project's version.
set(VERSION_COMPANY_NAME "The Quillary developers")
set(VERSION_LEGAL_COPYRIGHT "Copyright (C) 2026 ${VERSION_COMPANY_NAME}")
set(VERSION_EMAIL "quillary-dev@example.org")
set(VERSION_URL "https://quillary.example.org/")

function(add_version_block target product_name file_description)
  set(VERSION_PRODUCT_NAME "${product_name}")
  set(VERSION_FILE_DESCRIPTION "${file_description}")
  set(VERSION_FILE_VERSION "${PROJECT_VERSION}")
  set(generated "${CMAKE_CURRENT_BINARY_DIR}/${target}VersionBlock.cpp")
  configure_file("${PROJECT_SOURCE_DIR}/cmake/VersionBlock.cpp.in" "${generated}" @ONLY)
  target_sources(${target} PRIVATE "${generated}")
endfunction()
