# The licence is said the same everywhere it is said: the LICENSE file, the package's copyright
# file, the AppStream entry, the About window and the README.
# Run with -DSOURCE_DIR=<the source folder>.
function(expect file pattern)
  file(READ "${SOURCE_DIR}/${file}" text)
  string(REGEX MATCH "${pattern}" found "${text}")
  if(NOT found)
    message(FATAL_ERROR "${file} does not state the MIT licence (no match for: ${pattern})")
  endif()
endfunction()

expect(LICENSE "^MIT License\n\nCopyright \\(c\\) [0-9]+-[0-9]+ Quillmark")
expect(packaging/copyright "\nFiles: \\*\nCopyright: [^\n]+\nLicense: Expat\n")
expect(packaging/copyright "\nLicense: Expat\n Permission is hereby granted")
expect(packaging/org.quillmark.Quillmark.metainfo.xml "<project_license>MIT</project_license>")
expect(src/screens/IZoti.cpp "Quillmark\\. MIT licence\\.")
expect(README.md "\n## Licence\n\nQuillmark's own code is published under the MIT licence")
