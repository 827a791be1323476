#include "pages/FrameMailBox.h"

namespace ox::demo {

TfrMailBox::TfrMailBox(TComponent* owner, IDemoShell& shell)
    : TDemoPlaceholderPage(owner, shell, "MailBox",
                           {"a mail box grouped by sender or by date, in four colour schemes",
                            "unread messages in bold; the read, mark and importance flags switched by a click",
                            "group rows counting their items and unread messages"},
                           "the data grid's grouping and the SQL data driver") {}

}  // namespace ox::demo
