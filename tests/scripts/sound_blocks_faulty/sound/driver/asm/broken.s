.block snd_broken $E000
        LDA opn_unknown_copy,X
        RTS
