# Why a plain XML file does not open, in the user's words: the byte its encoding lacks, the
# entity identifier no file can be found for, and every file named in the host's form of paths.
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR}/doc)
include(${SOURCE_DIR}/tests/support/sessions.cmake)
# Bytes the file's encoding lacks: declared US-ASCII, declared UTF-8, none declared, and in an
# entity's file that declares its own encoding.
string(ASCII 233 e_acute)
file(WRITE ${WORK_DIR}/doc/ascii.xml "<?xml version='1.0' encoding='US-ASCII'?>\n<r>\ncaf${e_acute}</r>\n")
file(WRITE ${WORK_DIR}/doc/utf8.xml "<?xml version='1.0' encoding='UTF-8'?>\n<r>caf${e_acute}</r>\n")
file(WRITE ${WORK_DIR}/doc/none.xml "<r>\n\ncaf${e_acute}</r>\n")
file(WRITE ${WORK_DIR}/doc/ent.xml "<!DOCTYPE r [<!ENTITY ch SYSTEM 'l.ent'>]>\n<r>&ch;</r>\n")
file(WRITE ${WORK_DIR}/doc/l.ent "<?xml encoding='US-ASCII'?>\n\n<p>caf${e_acute}</p>")
# Entity identifiers libxml2 cannot make a URI of, an entity outside the folder, a missing one,
# and a missing DTD (the file opens with a notice).
file(WRITE ${WORK_DIR}/doc/escape.xml "<!DOCTYPE r [<!ENTITY ch SYSTEM '%zz.xml'>]>\n<r>&ch;</r>\n")
file(WRITE ${WORK_DIR}/doc/uri.xml "<!DOCTYPE r [<!ENTITY ch SYSTEM 'ftp://[bad'>]>\n<r>&ch;</r>\n")
file(WRITE ${WORK_DIR}/doc/unused.xml "<!DOCTYPE r [<!ENTITY ch SYSTEM '%zz.xml'>]>\n<r>fine</r>\n")
file(WRITE ${WORK_DIR}/o.ent "<o/>")
file(WRITE ${WORK_DIR}/doc/outside.xml "<!DOCTYPE r [<!ENTITY ch SYSTEM '../o.ent'>]>\n<r>&ch;</r>\n")
file(WRITE ${WORK_DIR}/doc/missing.xml "<!DOCTYPE r [<!ENTITY ch SYSTEM 'gone.ent'>]>\n<r>&ch;</r>\n")
file(WRITE ${WORK_DIR}/doc/nodtd.xml "<!DOCTYPE r SYSTEM 'gone.dtd'>\n<r/>\n")
file(WRITE ${WORK_DIR}/doc/escapedtd.xml "<!DOCTYPE r SYSTEM '%zz.dtd'>\n<r/>\n")
# A parameter entity whose identifier is no URI is never declared: its reference names it and why.
file(WRITE ${WORK_DIR}/doc/escapepe.xml "<!DOCTYPE r [<!ENTITY % p SYSTEM '%zz.ent'> %p;]>\n<r/>\n")
file(WRITE ${WORK_DIR}/doc/baddtd.xml "<!DOCTYPE r SYSTEM 'bad.dtd'>\n<r/>\n")
file(WRITE ${WORK_DIR}/doc/bad.dtd "<!ELEMENT r ANY>\n<!ELEMENT p (#PCDATA>\n")

# The work folder in the host's form: Z: and backslashes.
string(REPLACE "/" "\\" win "Z:${WORK_DIR}")
qv_run_host_session(messages "try open doc/ascii.xml
expect-transcript ascii.xml\": line 3: the byte 0xE9 is not a character of the encoding the file declares (US-ASCII).
try open doc/utf8.xml
expect-transcript utf8.xml\": line 2: the byte 0xE9 is not a character of the encoding the file declares (UTF-8).
try open doc/none.xml
expect-transcript none.xml\": line 3: the byte 0xE9 is not a character of UTF-8, the encoding of a file that declares none.
try open doc/ent.xml
expect-transcript in \"${win}\\doc\\l.ent\", line 3: the byte 0xE9 is not a character of the encoding the file declares (US-ASCII).
try open doc/escape.xml
expect-transcript the entity \"ch\" names \"%zz.xml\", which the host cannot resolve: a \"%\" in it is not followed by two hexadecimal digits.
try open doc/uri.xml
expect-transcript the entity \"ch\" names \"ftp://[bad\", which the host cannot resolve: it is not a valid URI reference.
open doc/unused.xml
try open doc/outside.xml
expect-transcript the entity \"ch\" names the file \"${win}\\o.ent\", which lies outside the folder of the file that declares it.
try open doc/missing.xml
expect-transcript the file \"${win}\\doc\\gone.ent\" of the entity \"ch\" cannot be read.
open doc/nodtd.xml
expect-transcript the DTD \"${win}\\doc\\gone.dtd\" could not be read
open doc/escapedtd.xml
expect-transcript the DTD \"%zz.dtd\", which the host cannot resolve (a \"%\" in it is not followed by two hexadecimal digits), could not be read
try open doc/escapepe.xml
expect-transcript the parameter entity \"p\" names \"%zz.ent\", which the host cannot resolve: a \"%\" in it is not followed by two hexadecimal digits.
try open doc/baddtd.xml
expect-transcript in \"${win}\\doc\\bad.dtd\", line 2:
")
