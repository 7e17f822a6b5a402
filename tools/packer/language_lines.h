// The lines of a language file that the setup program shows, and where.
#pragma once

#include <cstddef>

struct LanguageLine {
    size_t number;
    const char* use;  // where the program shows it
    // A format text: its one "%s" receives a name (the application, the reader's version).
    bool format;
};

inline constexpr LanguageLine kLanguageLines[] = {
    {249, "caption of the e-mail button, followed by \" ...\"", false},
    {318, "publisher group box, followed by \": \" and the publisher", false},
    {320, "the application is still running (install and uninstall); %s: the title", true},
    {321, "caption of the running-application message and of the uninstall messages", false},
    {322, "install stops: processor not supported", false},
    {323, "install warning: Windows version not tested", false},
    {324, "install stops: no system folder", false},
    {325, "install warning: processor may be too slow", false},
    {326, "install stops: a registry setting could not be written", false},
    {327, "install stops: registry setting of an unknown type", false},
    {328, "install stops: installation folder not created", false},
    {329, "install warning: Start-menu program group not created", false},
    {330, "install stops: a file or folder not copied, followed by its name", false},
    {332, "offer to install the document reader; %s: its version", true},
    {333, "offer to open the document reader's download page", false},
    {334, "install finished, the application starts now; %s: the title", true},
    {338, "install finished", false},
    {340, "uninstall: location of the setup program unknown", false},
    {341, "uninstall: no temporary folder", false},
    {342, "uninstall: copy to the temporary folder failed", false},
    {343, "uninstall: installation folder unknown", false},
    {344, "uninstall: a folder not deleted", false},
    {345, "uninstall: a file not deleted", false},
    {346, "uninstall: a desktop shortcut not deleted", false},
    {347, "uninstall: a Start-menu shortcut not deleted", false},
    {348, "uninstall: installation folder not removed completely", false},
    {350, "uninstall: uninstall entry not removed from the registry", false},
    {351, "uninstall: a registry value not deleted", false},
    {352, "uninstall finished, followed by the application's name", false},
    {353, "subject of the support e-mail, followed by the title", false},
    {354, "installation folder label after choosing another folder", false},
    {356, "caption of the Install button, followed by \" ...\"", false},
    {357, "\"Operating System\" label", false},
    {358, "\"System Folder\" label", false},
    {359, "\"Processor Type\" label", false},
    {360, "heading above the application title", false},
    {361, "\"Installation Folder\" label", false},
    {363, "\"Application Setup\" group box", false},
    {364, "\"System Information\" group box", false},
    {366, "caption of the website button, followed by \" ...\"", false},
    {368, "check box: icons on the desktop", false},
    {369, "check box: start the application after the installation", false},
    {370, "caption of the change-folder button, followed by \" ...\"", false},
};
