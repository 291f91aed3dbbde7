// The collection window "Evrak Ayrıntı": the rows of a collection or payment document of the
// account, in the columns' design widths.
#pragma once

#include "account/EvrakPenceresi.h"
#include "remote/ServerConnection.h"

namespace kv::account {

class Tayrinti_tahsilat : public EvrakPenceresi {
    Q_OBJECT
  public:
    explicit Tayrinti_tahsilat(QWidget* owner);

    // Loads the document and shows the window modally; shown empty when the connection
    // cannot be opened (after its message).
    static void Ac(QWidget* owner, remote::ServerConnection& bagc, int idno);

    // The document's rows into TAH on the main connection; false when it failed.
    bool Yukle(remote::ServerConnection& bagc, int idno);
    // After loading: money columns formatted, the grid's look.
    void EnIyile();

    platform::MemTable& TAH;  // the document's rows: the grid's table
};

}  // namespace kv::account
