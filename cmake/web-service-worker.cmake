# Writes the page's service worker (cmake -P): OUT from TEMPLATE, with the
# files of WEB_DIR it keeps (FILES, ;-separated) and a cache version of
# VERSION and a digest of those files, so that any change makes a new cache.
set(digests "")
set(quoted "")
foreach(name IN LISTS FILES)
  file(SHA256 "${WEB_DIR}/${name}" digest)
  string(APPEND digests "${name} ${digest}\n")
  list(APPEND quoted "'${name}'")
endforeach()
string(SHA256 digest "${digests}")
string(SUBSTRING "${digest}" 0 16 digest)
set(TOLMARK_CACHE_VERSION "${VERSION}-${digest}")
list(JOIN quoted ", " TOLMARK_CACHED_FILES)
configure_file("${TEMPLATE}" "${OUT}" @ONLY)
