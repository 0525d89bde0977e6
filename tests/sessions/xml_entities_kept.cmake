# Plain XML with external entities saved as a user saves it: the text around each reference
# stays where it was, in the file it was in, and no save replaces the file of one of the
# document's own entities.
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})

include(${SOURCE_DIR}/tests/support/sessions.cmake)

# Text beside references, in text and in the root's own text (an internal entity, a comma, an
# external one and "!"), saved in place after an edit and saved into another folder: every text
# stays in its file, every reference in its place.
file(MAKE_DIRECTORY ${WORK_DIR}/text/out)
file(WRITE ${WORK_DIR}/text/a.xml [=[<!DOCTYPE d [<!ENTITY x SYSTEM "x.ent"><!ENTITY y SYSTEM "y.ent">]>
<d><p>hi &x;</p><p>before &x; after</p><p>&x;&x;</p><p>&y;tail</p><p>&x;&y;</p></d>
]=])
file(WRITE ${WORK_DIR}/text/x.ent "ent")
file(WRITE ${WORK_DIR}/text/y.ent "<b>bold</b> said")
file(WRITE ${WORK_DIR}/text/c.xml [=[<!DOCTYPE doc [
<!ENTITY ent1 "Hello">
<!ENTITY ent2 SYSTEM "world.txt">
]>
<doc>
   &ent1;, &ent2;!
</doc>
]=])
file(WRITE ${WORK_DIR}/text/world.txt "world")
qv_run_host_session(text [=[
open text/a.xml
select /d/p[1]
set-attribute n 1
save
save-as text/out/a.xml xml
open text/c.xml
save
save-as text/out/c.xml xml
]=])
foreach(folder text text/out)
  qv_expect_in_file(${WORK_DIR}/${folder}/a.xml "<p n=\"1\">hi &x;</p>" "<p>before &x; after</p>" "<p>&x;&x;</p>"
                    "<p>&y;tail</p>" "<p>&x;&y;</p>")
  qv_expect_file(${WORK_DIR}/${folder}/x.ent "ent")
  qv_expect_file(${WORK_DIR}/${folder}/y.ent "<b>bold</b> said")
  qv_expect_in_file(${WORK_DIR}/${folder}/c.xml "<doc>\n   &ent1;, &ent2;!\n</doc>")
  qv_expect_file(${WORK_DIR}/${folder}/world.txt "world")
endforeach()

# A Save As onto the file of one of the document's own entities, or to a name whose entity file
# would be the saved file itself, is refused, naming the file; both files stay as they were.
file(MAKE_DIRECTORY ${WORK_DIR}/own/copy)
set(main_before "<!DOCTYPE book [<!ENTITY ch SYSTEM \"ch.xml\">]>\n<book>&ch;</book>\n")
file(WRITE ${WORK_DIR}/own/main.xml "${main_before}")
file(WRITE ${WORK_DIR}/own/ch.xml "<chapter><para>One</para></chapter>\n")
qv_run_host_session(own [=[
open own/main.xml
try save-as own/ch.xml xml
expect-transcript own\ch.xml" is the file of the entity "ch" of the document: it is not replaced
try save-as own/copy/ch.xml xml
expect-transcript copy\ch.xml" is the file of the entity "ch" of the document: it is not replaced
]=])
qv_expect_file(${WORK_DIR}/own/main.xml "${main_before}")
qv_expect_file(${WORK_DIR}/own/ch.xml "<chapter><para>One</para></chapter>\n")
if(EXISTS ${WORK_DIR}/own/copy/ch.xml)
  message(FATAL_ERROR "a refused Save As wrote own/copy/ch.xml")
endif()

# The files of the document's DTD and of its parameter entities (one the internal subset declares,
# one the DTD declares) are its own too: a Save As onto one is refused, naming it, and leaves it as
# it was; a copy saved elsewhere takes its parameter entity's file along, which is then its own.
file(MAKE_DIRECTORY ${WORK_DIR}/own/decl/copy)
set(decl_main "<!DOCTYPE book SYSTEM \"r.dtd\" [<!ENTITY % pe SYSTEM \"pe.ent\"> %pe;]>\n<book>&ch;</book>\n")
set(decl_dtd "<!ELEMENT book ANY><!ENTITY % inner SYSTEM \"inner.ent\"> %inner;\n")
file(WRITE ${WORK_DIR}/own/decl/main.xml "${decl_main}")
file(WRITE ${WORK_DIR}/own/decl/r.dtd "${decl_dtd}")
file(WRITE ${WORK_DIR}/own/decl/pe.ent "<!ENTITY ch \"one\">\n")
file(WRITE ${WORK_DIR}/own/decl/inner.ent "<!ENTITY other \"two\">\n")
qv_run_host_session(own_declarations [=[
open own/decl/main.xml
try save-as own/decl/r.dtd xml
expect-transcript decl\r.dtd" is the file of the DTD of the document: it is not replaced
try save-as own/decl/pe.ent xml
expect-transcript decl\pe.ent" is the file of the entity "%pe" of the document: it is not replaced
try save-as own/decl/inner.ent xml
expect-transcript decl\inner.ent" is the file of the entity "%inner" of the document: it is not replaced
save-as own/decl/copy/main.xml xml
try save-as own/decl/copy/pe.ent xml
expect-transcript copy\pe.ent" is the file of the entity "%pe" of the document: it is not replaced
]=])
qv_expect_file(${WORK_DIR}/own/decl/main.xml "${decl_main}")
qv_expect_file(${WORK_DIR}/own/decl/r.dtd "${decl_dtd}")
qv_expect_file(${WORK_DIR}/own/decl/pe.ent "<!ENTITY ch \"one\">\n")
qv_expect_file(${WORK_DIR}/own/decl/inner.ent "<!ENTITY other \"two\">\n")
qv_expect_file(${WORK_DIR}/own/decl/copy/pe.ent "<!ENTITY ch \"one\">\n")

# Files in another encoding come back in it, with their declarations as written (standalone
# included): a Latin-1 main file whose text holds a character Latin-1 lacks (as a reference),
# and a Latin-1 entity file edited inside; a character the file's encoding cannot hold is
# written as a reference.
string(ASCII 233 e_acute)
file(MAKE_DIRECTORY ${WORK_DIR}/enc/out)
set(latin_decl "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"yes\"?>")
file(WRITE ${WORK_DIR}/enc/a.xml "${latin_decl}\n<d><p>caf${e_acute} &#8364;</p><q/></d>\n")
file(WRITE ${WORK_DIR}/enc/b.xml "<?xml version='1.0' standalone='no' ?>\n<!DOCTYPE d [<!ENTITY l SYSTEM \"l.ent\">]>\n<d>&l;</d>\n")
file(WRITE ${WORK_DIR}/enc/l.ent "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<p>d${e_acute}j${e_acute}</p>")
qv_run_host_session(encodings [=[
open enc/a.xml
select /d/q
set-attribute n 1
save
open enc/b.xml
select /d/p
set-attribute n 1
save
save-as enc/out/b.xml xml
]=])
qv_expect_in_file(${WORK_DIR}/enc/a.xml "${latin_decl}\n" "<p>caf${e_acute} &#8364;</p>" "<q n=\"1\"/>")
foreach(folder enc enc/out)
  qv_expect_in_file(${WORK_DIR}/${folder}/b.xml "<?xml version='1.0' standalone='no' ?>\n")
  qv_expect_in_file(${WORK_DIR}/${folder}/l.ent "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"
                    "<p n=\"1\">d${e_acute}j${e_acute}</p>")
endforeach()
# What was saved opens again with the same text.
qv_run_host_session(encodings_again [=[
open enc/out/b.xml
save-as enc/out/b2.xml xml
open enc/a.xml
save-as enc/out/a2.xml xml
]=])
qv_expect_in_file(${WORK_DIR}/enc/out/l.ent "<p n=\"1\">d${e_acute}j${e_acute}</p>")
qv_expect_in_file(${WORK_DIR}/enc/out/a2.xml "<p>caf${e_acute} &#8364;</p>")

# References to internal entities of text stay references, in the main file and in an entity's
# file, where the user left their text as it was.
file(MAKE_DIRECTORY ${WORK_DIR}/internal/out)
file(WRITE ${WORK_DIR}/internal/a.xml [=[<!DOCTYPE d [<!ENTITY product "Quorvane Pro"><!ENTITY x SYSTEM "x.ent">]>
<d><p>Buy &product; now</p><p>&product;&product;</p><p>&x;</p></d>
]=])
file(WRITE ${WORK_DIR}/internal/x.ent "About &product;.")
qv_run_host_session(internal [=[
open internal/a.xml
select /d/p[1]
set-attribute n 1
save
save-as internal/out/a.xml xml
]=])
foreach(folder internal internal/out)
  qv_expect_in_file(${WORK_DIR}/${folder}/a.xml "<p n=\"1\">Buy &product; now</p>" "<p>&product;&product;</p>" "<p>&x;</p>")
  qv_expect_file(${WORK_DIR}/${folder}/x.ent "About &product;.")
endforeach()

# References to internal entities holding markup (an element and a reference, elements alone,
# an external entity, a comment and an instruction; one in an entity's file) stay references
# where the user left their content as it was; an edit inside one use writes that use's content
# in its place, and the entity's other uses stay references. References in attribute values stay
# while the value is left as it was (also in the first tag of an entity's content, which stays
# in the entity's file). A copy saved again keeps them all.
file(MAKE_DIRECTORY ${WORK_DIR}/markup/out ${WORK_DIR}/markup/again)
file(WRITE ${WORK_DIR}/markup/a.xml [=[<!DOCTYPE d [
<!ENTITY product "Quorvane Pro">
<!ENTITY note "<b>Note:</b> see &product;">
<!ENTITY list "<i>one</i>
 <i>two</i>">
<!ENTITY ch SYSTEM "ch.ent">
<!ENTITY wrap "<b>w</b>&ch;<!--c--><?pi x?>">
]>
<d><p>A &note; end</p><p>&note;</p><p>&note;&note;</p><s>&list;</s><s>&list;</s><p>&wrap;</p><q t='"&product;"' u="&product;"/></d>
]=])
file(WRITE ${WORK_DIR}/markup/ch.ent "<c k=\"&product;\">in ch &note;</c>")
qv_run_host_session(markup [=[
open markup/a.xml
select /d/p[2]/b
set-attribute n 1
select /d/s[1]/i[2]
set-attribute n 2
select /d/q
set-attribute u changed
save
save-as markup/out/a.xml xml
close
open markup/out/a.xml
save-as markup/again/a.xml xml
]=])
foreach(folder markup markup/out markup/again)
  qv_expect_in_file(${WORK_DIR}/${folder}/a.xml "<p>A &note; end</p>" "<p><b n=\"1\">Note:</b> see &product;</p>"
                    "<p>&note;&note;</p>" "<i n=\"2\">two</i>" "&list;" "<p>&wrap;</p>"
                    "<q t='\"&product;\"' u=\"changed\"/>")
  qv_expect_file(${WORK_DIR}/${folder}/ch.ent "<c k=\"&product;\">in ch &note;</c>")
endforeach()

# Folder names that are no valid URI: relative DTD and entity identifiers resolve against the
# declaring file's folder (a relative "file:" URI too), never against qvhost's own folder, where a
# DTD of the same name lies as a decoy; a save keeps the identifiers as written.
file(WRITE ${WORK_DIR}/r.dtd "<!ENTITY ch \"the decoy\">\n")
set(names "My Docs" "été" "a#b" "q?x" "br[1]" "c:d" "tab\there" "100%")
set(script "")
foreach(name ${names})
  file(MAKE_DIRECTORY "${WORK_DIR}/names/${name}/out")
  file(WRITE "${WORK_DIR}/names/${name}/a.xml"
       "<!DOCTYPE d SYSTEM \"r.dtd\" [<!ENTITY ch2 SYSTEM \"file:sub/ch2.xml\">]>\n<d>&ch;&ch2;</d>\n")
  file(WRITE "${WORK_DIR}/names/${name}/r.dtd" "<!ENTITY ch SYSTEM \"ch.xml\">\n<!ATTLIST d kind CDATA 'k'>\n")
  file(WRITE "${WORK_DIR}/names/${name}/ch.xml" "<c>one</c>")
  file(WRITE "${WORK_DIR}/names/${name}/sub/ch2.xml" "<c>two</c>")
  string(APPEND script "open \"names/${name}/a.xml\"\nselect /d/c[1]\nset-attribute n 1\nsave\n"
                       "save-as \"names/${name}/out/a.xml\" xml\n")
endforeach()
qv_run_host_session(names "${script}")
foreach(name ${names})
  qv_expect_in_file("${WORK_DIR}/names/${name}/a.xml" "SYSTEM \"r.dtd\"" "file:sub/ch2.xml")
  foreach(folder "names/${name}" "names/${name}/out")
    qv_expect_in_file("${WORK_DIR}/${folder}/a.xml" "&ch;" "&ch2;")
    qv_expect_in_file("${WORK_DIR}/${folder}/ch.xml" "<c n=\"1\">one</c>")
  endforeach()
endforeach()

# A Save As into another folder writes identifiers that resolve from there to the same files:
# the DTD's relative path, relative still; a parameter entity the document declares with a
# relative path (a relative "file:" URI too), and one declared so in such an entity's file, goes
# along with the copy, to the same place below it, and the copy opens with the same declarations.
file(MAKE_DIRECTORY ${WORK_DIR}/decl/doc/inc ${WORK_DIR}/decl/copy)
file(WRITE ${WORK_DIR}/decl/r.dtd "<!ELEMENT d (p*)>\n<!ELEMENT p (#PCDATA)>\n")
file(WRITE ${WORK_DIR}/decl/doc/defs.ent "<!ATTLIST p kind CDATA 'plain'>\n")
file(WRITE ${WORK_DIR}/decl/doc/inc/u.ent "<!ENTITY % more SYSTEM 'more.ent'> %more;\n")
file(WRITE ${WORK_DIR}/decl/doc/inc/more.ent "<!ATTLIST p size CDATA '2'>\n")
set(decl_doctype "<!DOCTYPE d SYSTEM \"../r.dtd\" [<!ENTITY % defs SYSTEM \"defs.ent\"> %defs; <!ENTITY % u SYSTEM \"file:inc/u.ent\"> %u;]>")
file(WRITE ${WORK_DIR}/decl/doc/a.xml "${decl_doctype}\n<d><p>x</p></d>\n")
qv_run_host_session(decl [=[
open decl/doc/a.xml
save-as decl/copy/a.xml xml
close
open decl/copy/a.xml
expect-no-transcript could not be read
expect-no-transcript were not read
]=])
qv_expect_in_file(${WORK_DIR}/decl/copy/a.xml "${decl_doctype}")
qv_expect_file(${WORK_DIR}/decl/copy/defs.ent "<!ATTLIST p kind CDATA 'plain'>\n")
qv_expect_file(${WORK_DIR}/decl/copy/inc/u.ent "<!ENTITY % more SYSTEM 'more.ent'> %more;\n")
qv_expect_file(${WORK_DIR}/decl/copy/inc/more.ent "<!ATTLIST p size CDATA '2'>\n")

# Entities named through a symbolic link or by an absolute path: what a Save As writes opens
# again with the same content. The link's entity is written under the link's name (the copy
# holds a file of that name). An entity named by an absolute path whose file the copy could not
# read (it lies outside the copy's folder) goes along with the copy, under its file's name, and
# the copy's DOCTYPE names it there, edited or not; the original file stays as it was, and a file
# of that name in the new folder that is not the entity's is not replaced, nor are two entities
# written to one file. The save in place
# writes the absolute file and keeps its identifier.
file(MAKE_DIRECTORY ${WORK_DIR}/links/chapters ${WORK_DIR}/links/out ${WORK_DIR}/links/again
     ${WORK_DIR}/links/ucopy ${WORK_DIR}/links/bcopy ${WORK_DIR}/links/taken)
file(WRITE ${WORK_DIR}/links/chapters/real.ent "<c>one</c>")
file(CREATE_LINK chapters/real.ent ${WORK_DIR}/links/link.ent SYMBOLIC)
file(WRITE ${WORK_DIR}/links/abs.ent "<c>two</c>")
file(WRITE ${WORK_DIR}/links/taken/abs.ent "another file")
file(WRITE ${WORK_DIR}/links/a.xml "<!DOCTYPE d [<!ENTITY l SYSTEM 'link.ent'>]>\n<d>&l;</d>\n")
file(WRITE ${WORK_DIR}/links/b.xml "<!DOCTYPE d [<!ENTITY b SYSTEM '${WORK_DIR}/links/abs.ent'>]>\n<d>&b;</d>\n")
file(WRITE ${WORK_DIR}/links/p/c.ent "<c>p</c>")
file(WRITE ${WORK_DIR}/links/q/c.ent "<c>q</c>")
file(WRITE ${WORK_DIR}/links/two.xml
     "<!DOCTYPE d [<!ENTITY p SYSTEM '${WORK_DIR}/links/p/c.ent'><!ENTITY q SYSTEM '${WORK_DIR}/links/q/c.ent'>]>\n<d>&p;&q;</d>\n")
file(WRITE ${WORK_DIR}/links/u.xml "<!DOCTYPE d [<!ENTITY b SYSTEM '${WORK_DIR}/links/abs.ent'>]>\n<d>&b;</d>\n")
qv_run_host_session(links [=[
open links/a.xml
select /d/c
set-attribute n 1
save
save-as links/out/a.xml xml
close
open links/out/a.xml
save-as links/again/a.xml xml
open links/u.xml
save-as links/ucopy/u.xml xml
close
open links/ucopy/u.xml
close
open links/two.xml
try save-as links/ucopy/two.xml xml
expect-transcript the entities "p" and "q" would both be written to
close
open links/b.xml
select /d/c
set-attribute n 2
try save-as links/taken/b.xml xml
expect-transcript taken\abs.ent", a file that is not the entity's: it is not replaced
save-as links/bcopy/b.xml xml
close
open links/bcopy/b.xml
save-as links/again/b.xml xml
]=])
qv_expect_in_file(${WORK_DIR}/links/chapters/real.ent "<c n=\"1\">one</c>")
foreach(folder out again)
  qv_expect_in_file(${WORK_DIR}/links/${folder}/a.xml "<!ENTITY l SYSTEM 'link.ent'>" "&l;")
  qv_expect_in_file(${WORK_DIR}/links/${folder}/link.ent "<c n=\"1\">one</c>")
endforeach()
if(NOT IS_SYMLINK ${WORK_DIR}/links/link.ent)
  message(FATAL_ERROR "the save in place replaced the link links/link.ent")
endif()
qv_expect_in_file(${WORK_DIR}/links/ucopy/u.xml "<!ENTITY b SYSTEM 'abs.ent'>" "&b;")
qv_expect_in_file(${WORK_DIR}/links/ucopy/abs.ent "<c>two</c>")
foreach(folder bcopy again)
  qv_expect_in_file(${WORK_DIR}/links/${folder}/b.xml "<!ENTITY b SYSTEM 'abs.ent'>" "&b;")
  qv_expect_in_file(${WORK_DIR}/links/${folder}/abs.ent "<c n=\"2\">two</c>")
endforeach()
qv_expect_file(${WORK_DIR}/links/abs.ent "<c>two</c>")
qv_expect_file(${WORK_DIR}/links/taken/abs.ent "another file")
if(EXISTS ${WORK_DIR}/links/taken/b.xml OR EXISTS ${WORK_DIR}/links/ucopy/two.xml)
  message(FATAL_ERROR "a refused Save As wrote links/taken/b.xml")
endif()
qv_run_host_session(links_in_place [=[
open links/b.xml
select /d/c
set-attribute n 3
save
]=])
qv_expect_in_file(${WORK_DIR}/links/b.xml "<!ENTITY b SYSTEM '${WORK_DIR}/links/abs.ent'>")
qv_expect_in_file(${WORK_DIR}/links/abs.ent "<c n=\"3\">two</c>")
