/* The shared library is the static core linked whole; it needs one source of its own. */
