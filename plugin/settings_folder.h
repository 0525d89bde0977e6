// The settings folder: where the settings live ("Quorvane.ini"), the per-user folder made on
// first start, the settings version ("Quorvane.version") with the upgrade notice, the default
// settings files copied from the plug-in's folder, and the paths kept in SettingsFiles.
#pragma once

#include "fdk.h"

// Sets up the settings folder and SettingsFiles; 1 when the plug-in can run, 0 when it must stay
// inert (the folder cannot be created, the user declines the upgrade or the overwrite of the
// scripts document, a needed default file cannot be copied, "Quorvane.ini" or a settings file is
// there but cannot be read, or a file an upgrade replaces is read-only; each told to the user).
IntT om_PrefSetUpSettingsFolder(void);

// Tells the user, once, which of the user's settings files the upgrade at this start kept and
// where (message QVRN_GEN_MSG_17); nothing when it kept none. Called once messages can be shown.
void om_PrefTellUpgradeBackups(void);
