#include "platform/accessible_names.h"

#include <QToolBar>
#include <QToolButton>

namespace orv {

void nameToolBarExtension(QToolBar* bar)
{
    // Qt makes the button together with the toolbar, under this object name.
    auto* more = bar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"), Qt::FindDirectChildrenOnly);
    if (more && more->accessibleName().isEmpty()) more->setAccessibleName(QStringLiteral("More tools"));
}

} // namespace orv
