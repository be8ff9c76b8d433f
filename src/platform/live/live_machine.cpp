// The live machine: SDL2 window and audio, the terminal.
