# Writes the page's service worker from sw.js.in: its cache is named for a hash of every file
# it keeps, so that any change to them makes a new worker and a new cache. Run by the build:
# cmake -DDIR=<the site folder> -DFILES=<names, comma-separated> -DIN=<sw.js.in> -DOUT=<sw.js> -P
string(REPLACE "," ";" names "${FILES}")
set(hashes "")
set(CACHED_FILES "")
foreach(name IN LISTS names)
  file(SHA256 ${DIR}/${name} hash)
  string(APPEND hashes "${name} ${hash}\n")
  list(APPEND CACHED_FILES "'${name}'")
endforeach()
string(SHA256 BUILD_HASH "${hashes}")
string(SUBSTRING ${BUILD_HASH} 0 16 BUILD_HASH)
list(JOIN CACHED_FILES ", " CACHED_FILES)
configure_file(${IN} ${OUT} @ONLY)
