#include "ui/tavelin_app.h"

wxIMPLEMENT_APP(tavelin::CTavelinApp);
