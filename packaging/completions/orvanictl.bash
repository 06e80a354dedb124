# bash completion for orvanictl(1)

# The port names orvanictl itself lists (first column of "orvanictl ports").
_orvanictl_ports() {
    orvanictl ports 2>/dev/null | cut -f1
}

_orvanictl() {
    local cur prev words cword
    _init_completion || return

    local commands="ports info list export import add insert remove erase train rename test reset
        settings language build-data download update-firmware generate pins dial token lipsync"
    local global_options="-h --help --version -p --port -y --yes -v --verbose"

    case $prev in
        -p|--port)
            local IFS=$'\n'
            COMPREPLY=($(compgen -W "$(_orvanictl_ports)" -- "$cur"))
            return ;;
        -o|--output)
            _filedir
            return ;;
        --template)
            _filedir tpl
            return ;;
        --knob|--level|--distance|--silence|--fast|--duration|--delay|--rejection|--timeout|--threshold)
            return ;;
    esac

    # The command and, for "token", its sub-command: the first words that are
    # neither options nor an option's value.
    local i command="" sub=""
    for ((i = 1; i < cword; i++)); do
        case ${words[i]} in
            -p|--port) ((i++)) ;;
            -*) ;;
            *)
                if [[ -z $command ]]; then
                    command=${words[i]}
                elif [[ $command == token && -z $sub ]]; then
                    sub=${words[i]}
                fi ;;
        esac
    done

    if [[ -z $command ]]; then
        if [[ $cur == -* ]]; then
            COMPREPLY=($(compgen -W "$global_options" -- "$cur"))
        else
            COMPREPLY=($(compgen -W "$commands" -- "$cur"))
        fi
        return
    fi

    local options="-h --help"
    case $command in
        info|list|pins) options+=" --json" ;;
        settings) options+=" --knob --level --distance --silence --fast" ;;
        build-data) options+=" -o --output --old-format --json" ;;
        download) options+=" --slow" ;;
        update-firmware) options+=" --check-only --slow" ;;
        generate) options+=" --list --template" ;;
        dial) options+=" --duration" ;;
        lipsync) options+=" --threshold --timeout --json" ;;
        token)
            case $sub in
                "") COMPREPLY=($(compgen -W "send listen generate" -- "$cur")); return ;;
                send) options+=" --long --delay" ;;
                listen) options+=" --long --rejection --timeout --json" ;;
                generate) options+=" --long" ;;
            esac ;;
    esac
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$options" -- "$cur"))
        return
    fi

    case $command in
        export|import) _filedir vrcmd ;;
        build-data) _filedir '@(qxp|rsc|amc)' ;;
        download) _filedir hex ;;
        update-firmware) _filedir '@(ORNFW|ornfw)' ;;
        generate) _filedir ;;
        reset) COMPREPLY=($(compgen -W "commands messages all" -- "$cur")) ;;
        dial) COMPREPLY=($(compgen -W "tone" -- "$cur")) ;;
        token) [[ $sub == generate ]] && _filedir ;;
    esac
}
complete -F _orvanictl orvanictl
