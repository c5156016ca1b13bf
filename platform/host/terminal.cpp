// The screen and keyboard on a Linux terminal (ncursesw). To be filled in
// with the video and keyboard services.
