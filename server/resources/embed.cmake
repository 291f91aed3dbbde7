# Writes a text file into a C++ header as one string constant, byte for byte:
#   cmake -DINPUT=page.html -DOUTPUT=PageText.h -DNAME=kPageText -P embed.cmake
file(READ "${INPUT}" text)
string(FIND "${text}" ")kvtext\"" clash)
if(NOT clash EQUAL -1)
  message(FATAL_ERROR "${INPUT} holds the closing mark )kvtext\" of the raw string")
endif()
file(WRITE "${OUTPUT}.tmp"
  "// Written by the build from ${INPUT}; edit that file, not this one.\n"
  "#pragma once\n\n"
  "inline constexpr const char* ${NAME} = R\"kvtext(${text})kvtext\";\n")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
