// How the host shows the platform's output: console lines on stdout, warnings on
// stderr, and a fatal error that ends the process with exit code 1. Every line
// shows its control characters as escapes ("\x1b"); line breaks and tabs stay.
#pragma once

// Installs the host's spew hook and fatal-error handler.
void InstallHostOutput();
