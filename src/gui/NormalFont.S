/* Builds the normal font's TrueType file into the library as tolvaren_normal_font. The file's
   path comes from the build as TOLVAREN_NORMAL_FONT_FILE. */

#if defined(_WIN32)
    .section .rdata,"dr"
#else
    .section .rodata
    .hidden tolvaren_normal_font
    .type tolvaren_normal_font, @object
#endif
    .globl tolvaren_normal_font
    .balign 16
tolvaren_normal_font:
    .incbin TOLVAREN_NORMAL_FONT_FILE
    .byte 0
#if !defined(_WIN32)
    .section .note.GNU-stack,"",@progbits
#endif
