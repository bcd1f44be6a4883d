# What the server offers: incremental sync with open, close and save,
# and pulled diagnostics.
=== transcript
--> {"jsonrpc":"2.0","id":1,"method":"initialize","params":{"processId":null,"rootUri":null,"capabilities":{}}}
<-- {"jsonrpc":"2.0","id":1,"result":{"capabilities":{
      "positionEncoding":"utf-16",
      "textDocumentSync":{"openClose":true,"change":2,"save":{"includeText":false}},
      "diagnosticProvider":{"interFileDependencies":false,"workspaceDiagnostics":false}},
     "serverInfo":{"name":"vst_lsp","version":"*"}}}
--> {"jsonrpc":"2.0","method":"initialized","params":{}}
--> {"jsonrpc":"2.0","id":2,"method":"shutdown"}
<-- {"jsonrpc":"2.0","id":2,"result":null}
--> {"jsonrpc":"2.0","method":"exit"}
=== exit
0
