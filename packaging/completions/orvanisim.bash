# bash completion for orvanisim(1)

_orvanisim() {
    local cur prev words cword
    _init_completion || return

    case $prev in
        --personality)
            COMPREPLY=($(compgen -W "module arduino stamp mrc3024 bootloader bootloader-adapter bootloader-host" \
                -- "$cur"))
            return ;;
        --boot-loader)
            COMPREPLY=($(compgen -W "stk500v1-328 stk500v1-168 optiboot stk500v2 caterina samba zeroboot none" \
                -- "$cur"))
            return ;;
        --stamp-model)
            COMPREPLY=($(compgen -W "bs2 bs2e bs2sx bs2p bs2pe bs2px" -- "$cur"))
            return ;;
        --id)
            COMPREPLY=($(compgen -W "M A C" -- "$cur"))
            return ;;
        --state)
            _filedir json
            return ;;
        --log|--control)
            _filedir
            return ;;
        --ports-folder)
            _filedir -d
            return ;;
        --name|--hwid|--time-scale)
            return ;;
    esac

    COMPREPLY=($(compgen -W "--name --ports-folder --hwid --id --state --time-scale --line-rate --log --control
        --no-stdin --quit-on-eof --personality --boot-loader --stamp-model --no-bridge --help" -- "$cur"))
}
complete -F _orvanisim orvanisim
