#pragma once

namespace csa {
class TfrmContServAss;
}

// The reads of the main window's service list that follow the filter; both replace the rows of its
// cdsServPres (after-open and after-scroll fire) inside the call envelope.
namespace csa::Cli_kov01501 {

// GetServPres with the whole of Filtro, every value by reference: Filtro takes what the server leaves in
// it. The filter's confirmation and the list refresh read the list this way.
void GetServPresFiltro(TfrmContServAss& window);

// GetServPres for Filtro's period alone: its dates by reference, no company and no employee (four empty
// texts by value, so Filtro's texts stay as they are).
void GetServPresPeriodo(TfrmContServAss& window);

} // namespace csa::Cli_kov01501
