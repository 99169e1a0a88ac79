# Install rules: bin/test, bin/[ and the manual page.
