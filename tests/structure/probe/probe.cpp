// The file the layer targets of tests/structure/sdl_hidden.sh stand for: it
// is never built, only named so that a target gives its compile flags.
