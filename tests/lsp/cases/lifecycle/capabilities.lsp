# What the server offers: incremental sync with open, close and save,
# pulled diagnostics, the outline, folding, completion (triggered by the
# characters that begin a name, a closing tag, a value and a parameter),
# hover, definition, semantic tokens with their legend, inlay hints and
# quick fixes, formatting of the whole text and of a range.
=== transcript
--> {"jsonrpc":"2.0","id":1,"method":"initialize","params":{"processId":null,"rootUri":null,"capabilities":{}}}
<-- {"jsonrpc":"2.0","id":1,"result":{"capabilities":{
      "positionEncoding":"utf-16",
      "textDocumentSync":{"openClose":true,"change":2,"save":{"includeText":false}},
      "diagnosticProvider":{"interFileDependencies":false,"workspaceDiagnostics":false},
      "documentSymbolProvider":true,"foldingRangeProvider":true,
      "completionProvider":{"triggerCharacters":["<","/","="," "]},
      "hoverProvider":true,"definitionProvider":true,
      "semanticTokensProvider":{"full":true,"legend":{"tokenModifiers":[],
        "tokenTypes":["type","property","number","string","enumMember","comment","macro","class"]}},
      "inlayHintProvider":true,"codeActionProvider":{"codeActionKinds":["quickfix"]},
      "documentFormattingProvider":true,"documentRangeFormattingProvider":true},
     "serverInfo":{"name":"vst_lsp","version":"*"}}}
--> {"jsonrpc":"2.0","method":"initialized","params":{}}
--> {"jsonrpc":"2.0","id":2,"method":"shutdown"}
<-- {"jsonrpc":"2.0","id":2,"result":null}
--> {"jsonrpc":"2.0","method":"exit"}
=== exit
0
