#pragma once

#include <functional>

// Every place where Qt calls into our code (event overrides, signal lambdas)
// runs its body through Guarded(): an exception must never unwind through a
// Qt frame, so it stops here and goes to the application's default error box.
void Guarded(const std::function<void()> &body) noexcept;
