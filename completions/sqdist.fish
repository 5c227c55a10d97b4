# fish completion for sqdist. Installed as share/fish/vendor_completions.d/sqdist.fish, where
# fish looks for it on first use. The options are those of `sqdist --help`
# (tests/completions_test.cpp checks that none is missing here). A FILE is any file name,
# which fish offers by default.

complete -c sqdist -s H -l with-filename -d 'Name the file on every answer line, even for one'
complete -c sqdist -l no-filename -d 'Print the answer alone, even for many files'
complete -c sqdist -l files0-from -r -F -d 'Answer the files named in F, NUL-ended (- for stdin)'
complete -c sqdist -s z -l null -d 'End each answer with a NUL byte, the name unescaped'
complete -c sqdist -s j -l jobs -r -f -a '0 1 2 4 8' -d 'Answer the files in N processes at once (0: one per CPU)'
complete -c sqdist -l progress -d 'Show on stderr how many files are done'
complete -c sqdist -l strict -d 'Also reject what the format lets pass'
complete -c sqdist -s h -l help -d 'Print the help and exit'
complete -c sqdist -l version -d 'Print the version and the license and exit'
