/* Embeds the recordings file as the read-only array tolvaren::waveform. The file's path
   comes from the build as TOLVAREN_WAVEFORM_FILE; a file of the wrong size stops the build. */

#define WAVEFORM_SYMBOL _ZN8tolvaren8waveformE
#define WAVEFORM_BYTES 1172698

#if defined(_WIN32)
    .section .rdata,"dr"
#else
    .section .rodata
    .hidden WAVEFORM_SYMBOL
    .type WAVEFORM_SYMBOL, @object
#endif
    .globl WAVEFORM_SYMBOL
    .balign 16
WAVEFORM_SYMBOL:
    .incbin TOLVAREN_WAVEFORM_FILE
.Lwaveform_end:
    .if (.Lwaveform_end - WAVEFORM_SYMBOL) - WAVEFORM_BYTES
    .error "the recordings file must hold exactly 586349 samples"
    .endif
#if !defined(_WIN32)
    .size WAVEFORM_SYMBOL, WAVEFORM_BYTES
    .section .note.GNU-stack,"",@progbits
#endif
