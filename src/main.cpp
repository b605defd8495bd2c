// hordedash: the command line becomes an Application whose first scene holds the part manager.
#include "boot/Boot.h"
#include "platform/app/Application.h"

int main(int argc, char** argv) { return hd::Application::Main(argc, argv, [] { Boot::BuildFirstScene(); }); }
