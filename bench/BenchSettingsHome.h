#pragma once

#include "platform/ui/ColumnColors.h"

#include <QSettings>
#include <QTemporaryDir>

// What the windows of a benchmark remember (layouts, places) goes to a temporary home for the
// run, never to the user's settings; the column colours are set up as the program does.
class BenchSettingsHome
{
public:
    BenchSettingsHome()
    {
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_home.path());
        Ui::ColumnColors::initialise();
    }

private:
    QTemporaryDir m_home;
};
