# Writes the file INPUT to the header OUTPUT as the array resources::k<NAME>. Run by nuvexa_embed.

file(READ ${INPUT} bytes HEX)
string(REGEX REPLACE "(..)" "0x\\1," bytes "${bytes}")
file(WRITE ${OUTPUT} "#pragma once\n\nnamespace resources {\ninline constexpr unsigned char k${NAME}[] = {${bytes}};\n}\n")
