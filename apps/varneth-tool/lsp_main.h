// "varneth-tool lsp": the language server on standard input and output.
#pragma once

// Serves one editor until it sends "exit" or closes the input; returns the exit status.
int RunLanguageServer();
