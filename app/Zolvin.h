#pragma once

class TApplication;

// Sets the title, initialises the application and creates the windows in
// their fixed order: each creation step may read what an earlier one set.
void CreateZolvinForms(TApplication &application);
