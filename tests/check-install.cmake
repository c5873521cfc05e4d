# Installs the build into a fresh prefix and checks that a Linux desktop finds the program there:
# both programs, the menu entry that opens photos with the program, and its icon; and that the
# installed converter finds its drawing module: it draws PHOTO (a PNG).
# cmake -DBUILD_DIR=<build> -DPREFIX=<folder> -DPHOTO=<png> [-DVALIDATE=<desktop-file-validate>] -P check-install.cmake
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${errors}")
endif()

set(entry "${PREFIX}/share/applications/quillmark.desktop")
foreach(path bin/quillmark bin/quillmark-convert share/applications/quillmark.desktop
             share/icons/hicolor/256x256/apps/quillmark.png)
  if(NOT EXISTS "${PREFIX}/${path}")
    message(FATAL_ERROR "not installed: ${path}")
  endif()
endforeach()

file(READ "${entry}" text)
foreach(line "Exec=quillmark %f" "Icon=quillmark" "Type=Application" "MimeType=image/bmp;image/jpeg;image/png;")
  string(FIND "${text}" "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the desktop entry lacks \"${line}\"")
  endif()
endforeach()

if(VALIDATE)
  execute_process(COMMAND "${VALIDATE}" "${entry}" RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT result EQUAL 0 OR NOT output STREQUAL "")
    message(FATAL_ERROR "desktop-file-validate: ${output}")
  endif()
endif()
execute_process(COMMAND "${PREFIX}/bin/quillmark-convert" -o "${PREFIX}/drawn.jpg" "${PHOTO}"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0 OR NOT EXISTS "${PREFIX}/drawn.jpg")
  message(FATAL_ERROR "the installed converter cannot draw: ${output}")
endif()
file(REMOVE_RECURSE "${PREFIX}")
