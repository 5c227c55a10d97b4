# bash completion for sqdist                                    -*- shell-script -*-
# Installed as share/bash-completion/completions/sqdist, where bash-completion loads it on
# first use; without bash-completion, source this file. The options are those of
# `sqdist --help` (tests/completions_test.cpp checks that none is missing here).

_sqdist() {
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
    local before=
    ((COMP_CWORD >= 2)) && before=${COMP_WORDS[COMP_CWORD - 2]}

    # The list of names for --files0-from is a file (or - for standard input), in any of the
    # three ways bash may hand the words over: "--files0-from F", and "--files0-from=F" split
    # at the '=' (when COMP_WORDBREAKS holds it, as it does by default) or kept whole.
    local prefix=
    if [[ $cur == = && $prev == --files0-from ]]; then
        cur=
    elif [[ $prev == --files0-from ]]; then
        :
    elif [[ $prev == = && $before == --files0-from ]]; then
        :
    elif [[ $cur == --files0-from=* ]]; then
        prefix=--files0-from=
        cur=${cur#--files0-from=}
    else
        prefix=none
    fi
    if [[ $prefix != none ]]; then
        compopt -o filenames 2>/dev/null
        local IFS=$'\n'
        COMPREPLY=($(compgen -f -- "$cur"))
        [[ -n $prefix ]] && COMPREPLY=("${COMPREPLY[@]/#/$prefix}")
        return 0
    fi

    # After "--" every word is a FILE.
    local i
    for ((i = 1; i < COMP_CWORD; i++)); do
        if [[ ${COMP_WORDS[i]} == -- ]]; then
            compopt -o filenames 2>/dev/null
            local IFS=$'\n'
            COMPREPLY=($(compgen -f -- "$cur"))
            return 0
        fi
    done

    if [[ $cur == -* ]]; then
        local opts='-H --with-filename --no-filename --files0-from= -z --null -j --jobs= --progress --strict -h --help --version --'
        COMPREPLY=($(compgen -W "$opts" -- "$cur"))
        # --files0-from= and --jobs= take their word in the same one: no space after the '='
        [[ ${#COMPREPLY[@]} -eq 1 && ${COMPREPLY[0]} == *= ]] && compopt -o nospace 2>/dev/null
        return 0
    fi

    compopt -o filenames 2>/dev/null
    local IFS=$'\n'
    COMPREPLY=($(compgen -f -- "$cur"))
    return 0
}
complete -F _sqdist sqdist
