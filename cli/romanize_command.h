#pragma once

namespace tavelin::cli {

// tavelin-cli romanize [--style N] [--options PATH] [TEXT...]
int RunRomanize(int argc, char** argv);

}  // namespace tavelin::cli
