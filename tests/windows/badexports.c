/* Linked into a copy of the DLL with one export and one import too many, to
 * show that the export/import check catches both. */
#include <windows.h>

__declspec(dllexport) int tavrend_extra_symbol(void) { return GetSystemMetrics(SM_CXSCREEN); }
