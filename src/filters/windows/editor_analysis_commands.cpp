// The editor's commands that open the analysis windows and start their work.

#include "document/windows/editor_window.h"
#include "filters/windows/scattergram_window.h"

void TForm11::Scattergram1Click()
{
    Form74->Show();
    Form74->ComputeScattergram();
}
