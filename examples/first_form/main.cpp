#include "first_form.h"

int main() { RunFirstForm(); }
