/*
 * Runs the shared album entry point with the text layout's generator.
 */
#include "core/entry.h"
#include "layouts/text/text_album.h"

int main(int argc, char** argv) {
  return album::AlbumMain(argc, argv, album::text::GenerateAlbum);
}
