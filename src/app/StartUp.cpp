/*
 * Builds the screens and ties the retention run to the password screen's signal before that screen
 * is shown.
 */
#include "app/StartUp.h"

#include "app/ScreenRegistry.h"
#include "core/safety/Maintenance.h"
#include "core/safety/MaintenanceError.h"
#include "ui/screens/shell/frmPassword.h"
#include "ui/widgets/Environment.h"
#include "ui/widgets/Files.h"
#include "ui/widgets/OperatorSession.h"

void applyRetentionAtStartUp() {
    // On a server, only an operator who may erase applies it (the server would refuse).
    if (!OperatorSession::has(OperatorSession::Right::Erase)) return;
    try {
        Maintenance::applyRetention(Files::safetyContext());
    } catch (const MaintenanceError& failure) {
        env().messages->typed(nullptr, MessageKind::Error, failure.message());
    }
}

std::unique_ptr<ScreenRegistry> startUp() {
    auto screens = std::make_unique<ScreenRegistry>();
    // The password screen is also the context object, so the link ends with it. Single shot: a
    // password accepted later in the same run does not start retention again.
    QObject::connect(screens->frmPassword(), &TfrmPassword::accepted, screens->frmPassword(),
                     &applyRetentionAtStartUp, Qt::SingleShotConnection);
    screens->frmPassword()->ShowScreen();
    return screens;
}
