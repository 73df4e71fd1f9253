/* Builds the editor's seven images, at their size and at twice it, into the Linux library. The assembler finds the files in the
   images folder, which the build hands it as an include folder. */

#define IMAGE(symbol, file) \
    .globl symbol;          \
    .hidden symbol;         \
    .balign 16;             \
symbol:                     \
    .incbin file;           \
    .globl symbol##_end;    \
    .hidden symbol##_end;   \
symbol##_end:

    .section .rodata
IMAGE(tolvaren_image_background, "background.png")
IMAGE(tolvaren_image_background_2x, "background_2x.png")
IMAGE(tolvaren_image_splashscreen, "splashscreen.png")
IMAGE(tolvaren_image_splashscreen_2x, "splashscreen_2x.png")
IMAGE(tolvaren_image_knob, "knob.png")
IMAGE(tolvaren_image_knob_2x, "knob_2x.png")
IMAGE(tolvaren_image_next, "next.png")
IMAGE(tolvaren_image_next_2x, "next_2x.png")
IMAGE(tolvaren_image_prev, "prev.png")
IMAGE(tolvaren_image_prev_2x, "prev_2x.png")
IMAGE(tolvaren_image_menuinactive, "menuinactive.png")
IMAGE(tolvaren_image_menuinactive_2x, "menuinactive_2x.png")
IMAGE(tolvaren_image_menuactive, "menuactive.png")
IMAGE(tolvaren_image_menuactive_2x, "menuactive_2x.png")
    .section .note.GNU-stack,"",@progbits
