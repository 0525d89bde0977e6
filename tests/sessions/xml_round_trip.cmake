# Plain XML opened and saved as a user does: the host reads only files whose content ends, says
# what it leaves out, and a save keeps the file's text, identifiers and entities.
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})

include(${SOURCE_DIR}/tests/support/sessions.cmake)

# A kernel file claims a size of 0 and may never end (/proc/kmsg): as a document (here through a
# link) or as its DTD it is refused as a pipe is, and a document whose DTD it is opens without.
file(CREATE_LINK /proc/self/status ${WORK_DIR}/status.xml SYMBOLIC)
file(WRITE ${WORK_DIR}/kernel-dtd.xml "<!DOCTYPE r SYSTEM \"/proc/self/status\">\n<r/>\n")
qv_run_host_session(kernel [=[
try open status.xml
expect-transcript status.xml": it is not a regular file.
open kernel-dtd.xml
expect-transcript status", which is not a regular file, could not be read: elements have only the attributes they carry.
]=])

# A parameter entity the loading rule refuses, or whose file cannot be read, leaves declarations
# out: the open says so, as it does for a general entity.
file(WRITE ${WORK_DIR}/param.xml "<!DOCTYPE r [<!ENTITY % p SYSTEM '/etc/passwd'> %p;]>\n<r/>\n")
file(WRITE ${WORK_DIR}/param-missing.xml "<!DOCTYPE r [<!ENTITY % p SYSTEM 'gone.ent'> %p;]>\n<r/>\n")
qv_run_host_session(parameter [=[
open param.xml
expect-transcript the parameter entity "p" names the file "Z:\etc\passwd", which lies outside the folder of the file that declares it: its declarations were not read.
open param-missing.xml
expect-transcript of the parameter entity "p" cannot be read: its declarations were not read.
]=])

# A DOCTYPE's system identifier that is no file path (a URN, a URI) stays as written on Save As
# into another folder; a relative path is re-expressed, relative still, so that it names the DTD.
file(MAKE_DIRECTORY ${WORK_DIR}/ids/out)
file(WRITE ${WORK_DIR}/ids/urn.xml "<!DOCTYPE r SYSTEM \"urn:example:r.dtd\">\n<r/>\n")
file(WRITE ${WORK_DIR}/ids/uri.xml "<!DOCTYPE r PUBLIC \"-//Example//DTD R//EN\" \"file:///example/r.dtd\">\n<r/>\n")
file(WRITE ${WORK_DIR}/ids/rel.xml "<!DOCTYPE r SYSTEM \"r.dtd\">\n<r/>\n")
file(WRITE ${WORK_DIR}/ids/r.dtd "<!ELEMENT r EMPTY>\n")
qv_run_host_session(identifiers [=[
open ids/urn.xml
expect-transcript the DTD "urn:example:r.dtd", which is not a local file, could not be read
save-as ids/out/urn.xml xml
open ids/uri.xml
save-as ids/out/uri.xml xml
open ids/rel.xml
save-as ids/out/rel.xml xml
]=])
foreach(saved "urn.xml|<!DOCTYPE r SYSTEM \"urn:example:r.dtd\">"
              "uri.xml|<!DOCTYPE r PUBLIC \"-//Example//DTD R//EN\" \"file:///example/r.dtd\">"
              "rel.xml|<!DOCTYPE r SYSTEM \"../r.dtd\">")
  string(REPLACE "|" ";" saved "${saved}")
  list(GET saved 0 name)
  list(GET saved 1 doctype)
  qv_expect_in_file(${WORK_DIR}/ids/out/${name} "${doctype}")
endforeach()

# Without a DTD the writer indents element-only content alone: nothing is added inside mixed
# content (an element that holds only elements inside a paragraph's text, an entity's elements
# in text) nor under xml:space="preserve".
file(MAKE_DIRECTORY ${WORK_DIR}/mixed/out)
file(WRITE ${WORK_DIR}/mixed/doc.xml [=[
<!DOCTYPE doc [<!ENTITY marks SYSTEM "marks.ent">]>
<doc><p>Use <i><tt>ctxt</tt></i>: x</p><list><item><b/></item></list><pre xml:space="preserve"><a><b/></a></pre><p>See &marks;.</p></doc>
]=])
file(WRITE ${WORK_DIR}/mixed/marks.ent "<em>bold</em><q>quoted</q>")
qv_run_host_session(mixed [=[
open mixed/doc.xml
save-as mixed/out/doc.xml xml
]=])
qv_expect_in_file(${WORK_DIR}/mixed/out/doc.xml "<p>Use <i><tt>ctxt</tt></i>: x</p>" "<list>\n    <item>\n      <b/>"
                  "<pre xml:space=\"preserve\"><a><b/></a></pre>" "<p>See &marks;.</p>")
qv_expect_file(${WORK_DIR}/mixed/out/marks.ent "<em>bold</em><q>quoted</q>")

# An external entity used twice is one content in its file: an edit at one of its uses that the
# other lacks makes the save fail, naming the entity; the document stays unsaved and the files
# as they were. Without an edit, a save of it succeeds, also where its uses stand in different
# content.
file(MAKE_DIRECTORY ${WORK_DIR}/twice)
set(book "<!DOCTYPE book [<!ENTITY ch SYSTEM \"ch.xml\">]>\n<book>&ch;&ch;</book>\n")
file(WRITE ${WORK_DIR}/twice/book.xml "${book}")
file(WRITE ${WORK_DIR}/twice/mixed.xml
     "<!DOCTYPE book [<!ENTITY ch SYSTEM \"ch.xml\">]>\n<book>&ch;<p>Again: &ch;</p></book>\n")
file(WRITE ${WORK_DIR}/twice/ch.xml "<chapter><para>One</para></chapter>\n")
qv_run_host_session(twice [=[
open twice/book.xml
select /book/chapter[2]
set-attribute status final
try save
expect-transcript cannot save
expect-transcript the entity "ch" is used in 2 places whose contents now differ, and its file "ch.xml" can hold only one
select /book/chapter[2]
set-attribute status
select /book/chapter[1]
set-attribute status draft
try save-as twice/other.xml xml
expect-transcript cannot save as
close
expect-transcript "book.xml" was closed with unsaved changes
open twice/mixed.xml
save-as twice/mixed-saved.xml xml
]=])
qv_expect_file(${WORK_DIR}/twice/book.xml "${book}")
qv_expect_file(${WORK_DIR}/twice/ch.xml "<chapter><para>One</para></chapter>\n")
if(EXISTS ${WORK_DIR}/twice/other.xml)
  message(FATAL_ERROR "a refused Save As wrote twice/other.xml")
endif()

# A plain XML file whose name does not end in ".xml" (an SVG drawing, XML kept in a ".txt" file)
# is saved as plain XML again, keeping what an XML save keeps; a Save As takes the format its new
# name's ending asks for, and the document then saves in that form.
file(MAKE_DIRECTORY ${WORK_DIR}/named)
string(ASCII 233 e_acute)  # one byte: the drawing's encoding is Latin-1
file(WRITE ${WORK_DIR}/named/pic.svg
     "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"no\"?>\n"
     "<!DOCTYPE svg [<!ENTITY who \"Ann\">]>\n<!-- drawn by hand -->\n<?render fast?>\n"
     "<svg xmlns=\"http://www.w3.org/2000/svg\"><title>Caf${e_acute} &who;</title><rect id=\"r1\" width=\"10\"/></svg>\n")
file(WRITE ${WORK_DIR}/named/data.txt "<list><item>one</item></list>\n")
qv_run_host_session(named [=[
open named/pic.svg
select /svg/rect
set-attribute width 20
save
open named/data.txt
select /list/item
set-attribute n 1
save
save-as named/data-copy.txt
save-as named/data-copy.fm
select /list/item
set-attribute n 2
save
]=])
string(CONCAT svg_saved "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"no\"?>\n"
  "<!DOCTYPE svg [<!ENTITY who \"Ann\">]>\n<!-- drawn by hand -->\n<?render fast?>\n"
  "<svg xmlns=\"http://www.w3.org/2000/svg\">\n  <title>Caf${e_acute} &who;</title>\n"
  "  <rect id=\"r1\" width=\"20\"/>\n</svg>\n")
qv_expect_file(${WORK_DIR}/named/pic.svg "${svg_saved}")
qv_expect_file(${WORK_DIR}/named/data.txt
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<list>\n  <item n=\"1\">one</item>\n</list>\n")
qv_expect_file(${WORK_DIR}/named/data-copy.txt "one\n")
qv_expect_in_file(${WORK_DIR}/named/data-copy.fm "<qvdocument" "<v>2</v>")
