# CHANGELOG.md read once at configure time into what the packages carry: the releases of the
# AppStream metadata and the Debian changelog of a native package.
#
# vornham_read_changelog(FILE MAINTAINER <releases_xml_var> <debian_changelog_var>)
#   Each entry headed "## [VERSION] - YYYY-MM-DD" becomes a <release> (newest first, as in
#   the file) whose description lists its bullets, and a Debian changelog entry whose lines
#   are the bullets' lines as written ("- " becomes "  * "). An "## [Unreleased]" entry, which
#   may only come first, and the "### Added" and similar headings are skipped. A changelog
#   with no release, or with an unreleased entry below a release, is a fault.

function(vornham_xml_text text out)
  string(REPLACE "&" "&amp;" text "${text}")
  string(REPLACE "<" "&lt;" text "${text}")
  string(REPLACE ">" "&gt;" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

function(vornham_read_changelog file maintainer releases_out debian_out)
  file(READ "${file}" content)
  # Lines as a list: semicolons, CMake's list separator, stand in for themselves as ASCII US.
  string(ASCII 31 unit_separator)
  string(REPLACE ";" "${unit_separator}" content "${content}")
  string(REPLACE "\n" ";" lines "${content}")

  set(releases "")
  set(debian "")
  set(version "")
  set(items "")     # the finished bullets of the current entry, as <li> elements
  set(item "")      # the bullet being read, its lines joined by spaces
  set(bullets "")   # the current entry's lines for the Debian changelog
  # Appends the bullet being read to the entry, and the entry to the outputs.
  macro(end_item)
    if(NOT item STREQUAL "")
      vornham_xml_text("${item}" escaped)
      string(APPEND items "          <li>${escaped}</li>\n")
      set(item "")
    endif()
  endmacro()
  macro(end_entry)
    end_item()
    if(NOT version STREQUAL "")
      string(APPEND releases
        "    <release version=\"${version}\" date=\"${date}\">\n"
        "      <description>\n        <ul>\n${items}        </ul>\n      </description>\n"
        "    </release>\n")
      execute_process(COMMAND date -u -R -d "${date}" OUTPUT_VARIABLE stamp
                      OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
      string(APPEND debian "vornham (${version}) unstable; urgency=medium\n\n${bullets}\n"
                           " -- ${maintainer}  ${stamp}\n\n")
    endif()
    set(version "")
    set(items "")
    set(bullets "")
  endmacro()

  foreach(line IN LISTS lines)
    string(REPLACE "${unit_separator}" ";" line "${line}")
    if(line MATCHES "^## ")
      end_entry()
      if(line MATCHES "^## \\[([0-9][^]]*)\\] - ([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9])$")
        set(version "${CMAKE_MATCH_1}")
        set(date "${CMAKE_MATCH_2}")
      elseif(NOT line MATCHES "^## \\[Unreleased\\]$")
        message(FATAL_ERROR "${file}: an entry's heading is not \"## [VERSION] - YYYY-MM-DD\": ${line}")
      elseif(NOT releases STREQUAL "")
        # What is not out yet is newer than every release.
        message(FATAL_ERROR "${file}: the unreleased entry stands below a release")
      endif()
    elseif(version STREQUAL "")
      # The file's own introduction, or an unreleased entry.
    elseif(line MATCHES "^- (.*)")
      end_item()
      set(item "${CMAKE_MATCH_1}")
      string(APPEND bullets "  * ${CMAKE_MATCH_1}\n")
    elseif(line MATCHES "^  +(.*)" AND NOT item STREQUAL "")
      string(APPEND item " ${CMAKE_MATCH_1}")
      string(APPEND bullets "    ${CMAKE_MATCH_1}\n")
    endif()
  endforeach()
  end_entry()
  if(releases STREQUAL "")
    message(FATAL_ERROR "${file} names no release")
  endif()
  set(${releases_out} "${releases}" PARENT_SCOPE)
  string(STRIP "${debian}" debian)
  set(${debian_out} "${debian}\n" PARENT_SCOPE)
endfunction()
