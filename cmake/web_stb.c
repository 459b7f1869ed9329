/* The browser build's stb implementations: its font baker's and the PNG writer (the desktop links
 * Debian's libstb for the writer and bakes fonts with FreeType). */
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb/stb_rect_pack.h>
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
