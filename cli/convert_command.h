#pragma once

namespace tavelin::cli {

// tavelin-cli convert [--options PATH] [--out DIR] [--dry-run] FILE|FOLDER...
int RunConvert(int argc, char** argv);

}  // namespace tavelin::cli
