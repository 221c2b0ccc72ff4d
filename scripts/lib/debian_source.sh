# Shared by scripts/web and scripts/windows: Debian's source of a library the native build
# links, fetched through a private list of sources so that the system's own lists and state are
# left as they are. The archives are the ones the system's apt is configured with, turned into
# source entries. Sourced after setup.sh, not run.

# apt_source_entries [FILE...]: every archive of the lists named (by default the system's:
# apt's sources.list and the *.list and *.sources of its folder; a name ending in .sources is in
# the deb822 form, any other in the one-line form), as deb-src stanzas in deb822 form: the same
# URIs, suites, components and Signed-By. Disabled stanzas and other lines are left out; an
# entry listed twice is written once.
apt_source_entries() {
    local -a named=("$@") files=()
    local file
    if [ $# -eq 0 ]; then
        local list parts
        eval "$(apt-config shell list Dir::Etc::sourcelist/f parts Dir::Etc::sourceparts/d)"
        named=("$list" "$parts"*.list "$parts"*.sources)
    fi
    for file in "${named[@]}"; do
        [ -f "$file" ] && files+=("$file")
    done
    [ ${#files[@]} -gt 0 ] || return 0
    awk '
        function emit(uris, suites, components, signedBy,    stanza) {
            stanza = "Types: deb-src\nURIs: " uris "\nSuites: " suites
            if (components != "") stanza = stanza "\nComponents: " components
            # A key written into the stanza starts on the line after the field name.
            if (signedBy != "") stanza = stanza "\nSigned-By:" (signedBy ~ /^\n/ ? "" : " ") signedBy
            if (stanza in written) return
            written[stanza] = 1
            printf "%s%s\n", (count++ ? "\n" : ""), stanza
        }
        function trim(s) { gsub(/^[ \t]+|[ \t]+$/, "", s); return s }
        # A deb822 stanza ends at a blank line or the end of its file.
        function endStanza() {
            if (types ~ /(^|[ \t])deb(-src)?([ \t]|$)/ && tolower(enabled) != "no" && uris != "" && suites != "")
                emit(uris, suites, components, signedBy)
            types = uris = suites = components = signedBy = enabled = field = ""
        }
        FNR == 1 {
            if (deb822) endStanza()
            deb822 = FILENAME ~ /\.sources$/
        }
        deb822 && /^#/ { next }
        deb822 && /^[ \t]*$/ { endStanza(); next }
        # A continuation line: only Signed-By spans lines (a key written into the stanza).
        deb822 && /^[ \t]/ {
            if (field == "signed-by") signedBy = signedBy "\n" $0
            else if (field == "uris") uris = uris " " trim($0)
            else if (field == "suites") suites = suites " " trim($0)
            else if (field == "components") components = components " " trim($0)
            else if (field == "types") types = types " " trim($0)
            next
        }
        deb822 {
            colon = index($0, ":")
            if (!colon) next
            field = tolower(trim(substr($0, 1, colon - 1)))
            value = trim(substr($0, colon + 1))
            if (field == "types") types = value
            else if (field == "uris") uris = value
            else if (field == "suites") suites = value
            else if (field == "components") components = value
            else if (field == "signed-by") signedBy = value
            else if (field == "enabled") enabled = value
            next
        }
        # One-line form: deb [option=value ...] URI SUITE [COMPONENT ...], # starting a comment.
        {
            line = $0
            sub(/#.*/, "", line)
            line = trim(line)
            if (line !~ /^deb(-src)?[ \t]/) next
            sub(/^deb(-src)?[ \t]+/, "", line)
            signed = ""
            if (substr(line, 1, 1) == "[") {
                shut = index(line, "]")
                if (!shut) next
                n = split(substr(line, 2, shut - 2), options, /[ \t]+/)
                for (i = 1; i <= n; i++)
                    if (tolower(options[i]) ~ /^signed-by=/) signed = substr(options[i], 11)
                line = trim(substr(line, shut + 1))
            }
            n = split(line, words, /[ \t]+/)
            if (n < 2) next
            rest = ""
            for (i = 3; i <= n; i++) rest = rest (i > 3 ? " " : "") words[i]
            emit(words[1], words[2], rest, signed)
        }
        END { if (deb822) endStanza() }
    ' "${files[@]}"
}

# fetch_debian_source PACKAGE DIR: unpacks into DIR/src Debian's source (with Debian's patches
# applied) of the version of the installed binary PACKAGE, unless DIR/src already holds it.
# Fails, saying so, when no archive of the system's lists has that source.
fetch_debian_source() {
    local package=$1 dir=$2
    local source version
    source=$(dpkg-query -W -f='${source:Package}' "$package")
    version=$(dpkg-query -W -f='${source:Version}' "$package")
    [ -f "$dir/src/.vornham-source" ] && [ "$(cat "$dir/src/.vornham-source")" = "$source $version" ] &&
        return 0
    rm -rf "$dir"
    mkdir -p "$dir/lists/partial" "$dir/cache/archives/partial" "$dir/sources"
    apt_source_entries >"$dir/sources/system.sources"
    local -a apt=(-o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$dir/sources"
                  -o "Dir::State::Lists=$dir/lists" -o "Dir::Cache=$dir/cache" -q)
    echo "Fetching Debian's source of $source $version into $dir" >&2
    # An archive without sources makes the update complain; the others still serve theirs.
    apt-get "${apt[@]}" update >/dev/null 2>&1 || true
    (cd "$dir" && apt-get "${apt[@]}" source --download-only "$source=$version" >/dev/null 2>&1) || {
        echo "cannot fetch Debian's source of $source $version from the archives in the system's apt lists" >&2
        return 1
    }
    (cd "$dir" && dpkg-source -x "${source}_"*.dsc src >/dev/null 2>&1)
    echo "$source $version" >"$dir/src/.vornham-source"
    rm -rf "$dir/lists" "$dir/cache" "$dir/${source}_"*
}
