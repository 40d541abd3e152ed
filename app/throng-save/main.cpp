// Inspects and edits the file-per-key save store from a shell; see game/boot/SaveTool.h for the commands.

#include <iostream>
#include <string>
#include <vector>

#include "game/boot/SaveTool.h"

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    return game::SaveTool::Run(args, std::cout, std::cerr);
}
