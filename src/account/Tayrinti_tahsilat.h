// The collection window "Evrak Ayrıntı": the rows of a collection or payment document of the
// account, in the columns' design widths.
#pragma once

#include "account/EvrakPenceresi.h"

namespace kv::account {

class Tayrinti_tahsilat : public EvrakPenceresi {
    Q_OBJECT
  public:
    explicit Tayrinti_tahsilat(QWidget* owner);

    // A document read through the account service: its rows (the table's contents are taken).
    void Goster(platform::MemTable& satirlar);
    // After loading: money columns formatted, the grid's look.
    void EnIyile();

    platform::MemTable& TAH;  // the document's rows: the grid's table
};

}  // namespace kv::account
