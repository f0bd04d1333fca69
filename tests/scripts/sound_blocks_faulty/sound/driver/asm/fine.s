.head Reads the key mask by track, through a name given as a difference.
.block snd_fine $E000
        LDX snd_current_track
        LDA opn_key_mask_by_track,X
        STA opn_copy_end-1
        LDA opn_key_mask-8,X
        RTS
