# The reading of CHANGELOG.md (cmake/changelog.cmake) on small changelogs of its own, run as
# cmake -DSOURCE=<tree> -DWORK=<folder> -DCASE=<case> -P read_changelog.cmake.
#   entries:         an unreleased entry, with its headings and bullets, is skipped; two
#                    releases come out newest first, in the metainfo with their bullets
#                    joined and escaped, in the Debian changelog line for line, with the day
#                    of the week of their dates.
#   bad-heading:     a heading (-DHEADING=) that is neither a release nor "Unreleased"
#                    stops the configure.
#   late-unreleased: an unreleased entry below a release stops the configure.
include(${SOURCE}/cmake/changelog.cmake)
file(MAKE_DIRECTORY ${WORK})

function(expect_equal what actual expected)
  if(NOT actual STREQUAL expected)
    message(FATAL_ERROR "${what}:\n--- got\n${actual}\n--- expected\n${expected}")
  endif()
endfunction()

if(CASE STREQUAL "entries")
  file(WRITE ${WORK}/CHANGELOG.md [[
# Changelog

An introduction; with a semicolon, and - a dash.

## [Unreleased]

### Added

- Not out yet, on
  two lines.

### Changed

- Not out either.

### Fixed

- Nor this.

## [1.1.0] - 2027-03-01

### Fixed

- Keys & pictures: a <shot:PATH> on
  two lines.

## [1.0.0] - 2026-12-25

### Added

- The first; with a semicolon.
]])
  vornham_read_changelog(${WORK}/CHANGELOG.md "A <a@b.invalid>" releases debian)
  expect_equal("the releases" "${releases}" [[
    <release version="1.1.0" date="2027-03-01">
      <description>
        <ul>
          <li>Keys &amp; pictures: a &lt;shot:PATH&gt; on two lines.</li>
        </ul>
      </description>
    </release>
    <release version="1.0.0" date="2026-12-25">
      <description>
        <ul>
          <li>The first; with a semicolon.</li>
        </ul>
      </description>
    </release>
]])
  expect_equal("the Debian changelog" "${debian}" [[
vornham (1.1.0) unstable; urgency=medium

  * Keys & pictures: a <shot:PATH> on
    two lines.

 -- A <a@b.invalid>  Mon, 01 Mar 2027 00:00:00 +0000

vornham (1.0.0) unstable; urgency=medium

  * The first; with a semicolon.

 -- A <a@b.invalid>  Fri, 25 Dec 2026 00:00:00 +0000
]])
elseif(CASE STREQUAL "bad-heading")
  file(WRITE ${WORK}/CHANGELOG.md "# Changelog\n\n${HEADING}\n\n- The first.\n\n## [1.0.0] - 2026-12-25\n\n- One.\n")
  vornham_read_changelog(${WORK}/CHANGELOG.md "A <a@b.invalid>" releases debian)
elseif(CASE STREQUAL "late-unreleased")
  file(WRITE ${WORK}/CHANGELOG.md "# Changelog\n\n## [1.0.0] - 2026-12-25\n\n- The first.\n\n## [Unreleased]\n\n- Later.\n")
  vornham_read_changelog(${WORK}/CHANGELOG.md "A <a@b.invalid>" releases debian)
else()
  message(FATAL_ERROR "no case ${CASE}")
endif()
